#pragma once

#include "core/settings/DeploymentSettings.h"

#include <QByteArray>

#include <string>

namespace testsupport {

// Text-protection mode 2 for tests: the key and IV the deployment settings hold.
constexpr char MODE2_TEST_KEY[] = "TestKeyForMode2-0123456789ABCDEF";
constexpr char MODE2_TEST_IV[] = "Mode2-IV-test-16";

// Text-protection mode 4 (the vehicle-data upload) for tests.
constexpr char MODE4_TEST_KEY[] = "TestKeyForMode4-FEDCBA9876543210";
constexpr char MODE4_TEST_IV[] = "Mode4-IV-test-16";

inline std::string hexOf(const char* text)
{
    return QByteArray(text).toHex().toStdString();
}

inline void useMode2TestKey()
{
    DeploymentSettings::getInstance().setValue(DeploymentSettings::MODE2_KEY, MODE2_TEST_KEY);
    DeploymentSettings::getInstance().setValue(DeploymentSettings::MODE2_IV, MODE2_TEST_IV);
}

inline void useMode4TestKey()
{
    DeploymentSettings::getInstance().setValue(DeploymentSettings::MODE4_KEY, MODE4_TEST_KEY);
    DeploymentSettings::getInstance().setValue(DeploymentSettings::MODE4_IV, MODE4_TEST_IV);
}

} // namespace testsupport
