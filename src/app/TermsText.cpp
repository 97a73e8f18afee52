/*
 * Serves terms documents to QML as plain text: once the type is registered, the engine builds the
 * singleton through the factory, and each read opens its resource anew.
 */
#include "app/TermsText.h"

#include "core/log/Log.h"

#include <QDir>
#include <QFile>
#include <QtQml>

int TermsText::declareQML()
{
    return qmlRegisterSingletonType<TermsText>("TermsText", 1, 0, "TermsText", &TermsText::qmlInstance);
}

QObject* TermsText::qmlInstance(QQmlEngine*, QJSEngine*)
{
    return new TermsText();
}

QString TermsText::read(QString const& document) const
{
    // cleanPath resolves ".." first, so "../x" becomes ":/Resource/x" and fails the prefix test.
    static const QString kFolder = QStringLiteral(":/Resource/doc/");
    const QString path = QDir::cleanPath(kFolder + document);
    if (document.isEmpty() || !path.startsWith(kFolder)) {
        __brdebug(LOG_ERROR, "read", "[SETTING][TERMS][DOC] not a terms document [ %s ]", document.toUtf8().constData());
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        __brdebug(LOG_ERROR, "read", "[SETTING][TERMS][DOC] no document [ %s ]", document.toUtf8().constData());
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}
