#pragma once

#include <QObject>

// The catalogue of the interface's text ids, published to QML as "idString". Its texts are
// looked up in the translation context "DefLanguages".
class DefLanguages : public QObject {
    Q_OBJECT
public:
    static DefLanguages* getInstance();

private:
    DefLanguages() = default;
};
