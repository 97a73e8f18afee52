#pragma once

#include <QString>

namespace quillon {

// What the state machine changes of the screens. Called on any thread; every change reaches the
// screens on the GUI thread, in the order it was made.
class IQuillonScreen {
public:
    virtual ~IQuillonScreen() = default;

    // The screen document shown ("qrc:/qml/...").
    virtual void setScene(QString const& url) = 0;
    virtual void setDownloadProgressBar(int percent) = 0;
    virtual void setInstallProgressBar(int percent) = 0;
    // Ends the program.
    virtual void finish() = 0;
};

} // namespace quillon
