#pragma once

#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace qmltest {

// Runs the pages' script library `path` in `engine`, so its functions are the engine's globals.
// ".pragma library" and ".import" lines are QML's directives, not script: they are blanked,
// keeping the line numbers; the caller sets the imports' qualifiers as globals beforehand.
inline void loadScriptLibrary(QJSEngine& engine, const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QString source = QString::fromUtf8(file.readAll());
    ASSERT_TRUE(source.startsWith(".pragma library"));
    source.replace(
        QRegularExpression(QStringLiteral("^\\.(pragma|import) [^\n]*"), QRegularExpression::MultilineOption),
        QString());
    const QJSValue result = engine.evaluate(source, path);
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
}

} // namespace qmltest
