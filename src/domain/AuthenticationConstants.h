#pragma once

#include "core/settings/DeploymentSettings.h"
#include "core/settings/DeploymentValue.h"

#include <string>

// The fixed vocabulary of the update-server client: hosts, REST paths, the mode-1 key and the
// numbers by which requests, brands, results and users are named.
class AuthenticationConstants {
public:
    // Deployment settings, never compiled in: https:// origins without a trailing slash, and
    // the mode-1 key and IV as 32 hexadecimal digits each.
    static constexpr DeploymentValue URL_HOST_COMMON{DeploymentSettings::API_HOST_COMMON};
    static constexpr DeploymentValue URL_HOST_EUROPE{DeploymentSettings::API_HOST_EUROPE};
    static constexpr DeploymentValue ENCRYPT_KEY{DeploymentSettings::MODE1_KEY};
    static constexpr DeploymentValue ENCRYPT_IV{DeploymentSettings::MODE1_IV};

    static inline const std::string URL_PATH_GUID = "/api/v3/guid/";
    static inline const std::string URL_PATH_REGION_CHECK = "/api/v3/region/status/";
    static inline const std::string URL_PATH_USER_CONSENT = "/api/v3/user/privacy/policy";
    static inline const std::string URL_PATH_INFO = "/api/v3/car/list";
    static inline const std::string URL_PATH_LANGUANGE = "/api/v3/language/";
    static inline const std::string URL_PATH_NOTICE = "/api/v3/notice/";
    static inline const std::string URL_PATH_VEHICLE_NOTICE = "/api/v3/car/spec/";
    static inline const std::string URL_PATH_DOWNLOAD_CHECK = "/api/v3/statistics/download/car";
    static inline const std::string URL_PATH_ERROR_LOG_DOWNLOAD = "/api/v3/statistics/usage/program";
    static inline const std::string URL_PATH_PLATFORM = "/api/v3/car/platform/";

    // The enumerations have int as their fixed type, so any number the server sends is a valid value.
    enum eRequestType : int {
        guid = 0,
        login = 1,
        info = 2,
        downloadCheck = 3,
        language = 4,
        errorLog = 5,
        notice = 6,
        userDataConsent = 7,
        regionCheck = 8,
        vehicleNotice = 9,
        cdn = 10,
    };

    // A brand as the server numbers it.
    enum eBrand : int {
        CV = 0,
        TV = 1,
        LM = 2,
        NONE = 3,
    };

    // eUserType and eError both have an enumerator `none`, so each lives in a scope of its own;
    // write every enumerator qualified, e.g. AuthenticationConstants::eError::none.
    struct UserTypes {
        enum eUserType : int {
            none = 0,
            member = 1,
            dealer = 2,
            dealer_private = 3,
            dealer_sop = 4,
        };
    };
    using eUserType = UserTypes::eUserType;

    struct Errors {
        enum eError : int {
            none = 200,
            badRequest = 400,
            wrongPassword = 401,
            tooManyLoginFail = 402,
            internetServerError = 500,
            regularUpdateError = 700,
            unknownError = 900,
            timeOut = 901,
            inactiveAccount = 903,
            unmergedAccount = 904,
            networkError = 905,
        };
    };
    using eError = Errors::eError;

    // The brand code requests carry: "CV", "TV", "LM"; empty for no brand or any other number.
    static std::string brandCode(eBrand brand);
    // User-type texts of a car-list request and of the download statistics; a number outside
    // the enumeration counts as `member`.
    static std::string carListUserType(eUserType type);
    static std::string statisticsUserType(eUserType type);
    // The enumerator name of a result code for log lines; "createRequestFail" without one.
    static std::string errorName(int code);
};
