#pragma once

#include <QObject>

#include <string>

// The QML-facing controller of the screens, one per process.
class SceneController : public QObject {
    Q_OBJECT
public:
    static SceneController* getInstance();

    // Two-letter brand code of an E_BRAND_TYPE number, for log lines.
    static std::string getBrandName(int brand);
    // Shortened forms of paths and addresses for log lines (whole while debug logging is on).
    static std::string getLastFileName(std::string path);
    static std::string getLastURL(std::string url);
    // Two-letter code of an E_REGION_ID number, for log lines.
    static std::string getRegionName(int region);

private:
    SceneController();
};
