#pragma once

#include <functional>

class QUrl;

// Opens a local folder or a link; false when nothing could open it. The controllers take one so
// that tests can record what would be opened.
using UrlOpener = std::function<bool(QUrl const&)>;

// The system's opener (the desktop services).
UrlOpener systemUrlOpener();
