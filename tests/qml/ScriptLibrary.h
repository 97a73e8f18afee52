#pragma once

#include <QFile>
#include <QJSEngine>
#include <QString>

#include <gtest/gtest.h>

namespace qmltest {

// Runs the pages' script library `path` in `engine`, so its functions are the engine's globals.
// ".pragma library" is QML's import directive, not script: it is blanked, keeping the line numbers.
inline void loadScriptLibrary(QJSEngine& engine, const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QString source = QString::fromUtf8(file.readAll());
    ASSERT_TRUE(source.startsWith(".pragma library"));
    source.replace(0, int(qstrlen(".pragma library")), QString());
    const QJSValue result = engine.evaluate(source, path);
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
}

} // namespace qmltest
