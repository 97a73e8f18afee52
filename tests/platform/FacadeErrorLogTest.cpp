/*
 * Follows one error record from the facade into the log file and on to the server. The server
 * address and region are set first, then the record is added, its line awaited, and the upload
 * requested. The file's removal marks the end of the upload, after which exactly one request must
 * have arrived.
 */
#include "core/settings/DeploymentSettings.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLog.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "support/Eventually.h"
#include "support/FakeServer.h"
#include "support/Files.h"

#include <QFile>

#include <gtest/gtest.h>

using testsupport::eventually;

namespace {

QByteArray errorLog()
{
    return QByteArray::fromStdString(testsupport::readFile(ErrorLogRepository::errorLogPath()));
}

TEST(FacadeErrorLogTest, RecordsAndTheUploadGoThroughTheFacadesStore)
{
    testsupport::FakeServer server;
    ASSERT_TRUE(server.started()) << server.startError();
    DeploymentSettings::getInstance().setValue(DeploymentSettings::API_HOST_COMMON, server.httpUrl());
    ApplicationContext::getInstance()->setRegion("KR");
    HPlatformInterface* facade = HPlatformInterface::getInstance();

    {
        errorlog::ErrorLog record(1, 7);
        record.addArgument(errorlog::_ErrorDetail("USB_COPY"));
        facade->addState(record);
    }
    // Polled, since the line may be written after addState() returns. The part after T: is left
    // open.
    ASSERT_TRUE(eventually([] { return errorLog().startsWith("[E:7,T:") && errorLog().endsWith(",ED:USB_COPY]\n"); }))
        << errorLog().toStdString();

    facade->sendErrorLog();
    ASSERT_TRUE(eventually([] { return !QFile::exists(QString::fromStdString(ErrorLogRepository::errorLogPath())); }));
    const nlohmann::json requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The recorded body is itself JSON text, so it needs a parse of its own.
    const nlohmann::json body = nlohmann::json::parse(requests[0]["body"].get<std::string>());
    EXPECT_EQ(body["lastCode"], "E:7");
    EXPECT_NE(body["errorLog"].get<std::string>().find(",ED:USB_COPY]"), std::string::npos);
}

} // namespace
