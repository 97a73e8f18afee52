#pragma once

#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

// The text of a terms document of the program's resources for the terms pages (QML singleton
// "TermsText"): TermsText.read("EntireTerms/CV/TermsOfUse/TermsOfUse_enUS.html").
class TermsText : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static int declareQML();
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The document below ":/Resource/doc/" as UTF-8 text; empty for a path that leaves that
    // folder or a document that is not there (logged).
    Q_INVOKABLE QString read(QString const& document) const;
};
