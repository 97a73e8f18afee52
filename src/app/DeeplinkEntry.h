#pragma once

#include <QString>

// The deeplink entry: checks and decodes `url`, drops it while the servers of its region are
// reported down (the start-up server check: 4100 and 4900 every link, 4200 those of EU, RU and TR),
// keeps it where saved passwords go (INI key DeepLink) and hands it to the scene controller.
// A link carries the account's e-mail and password: only its scheme and length are logged.
void handleCustomUrl(QString url);
