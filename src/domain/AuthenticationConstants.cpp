/*
 * Turns the numbers shared with the server into the texts that go into requests, statistics and
 * log lines. Each function depends on its argument alone and also answers numbers outside its
 * enumeration, since the enumerations can hold any int.
 */
#include "domain/AuthenticationConstants.h"

#include "domain/Brand.h"

std::string AuthenticationConstants::brandCode(eBrand brand)
{
    // The server numbers the brands in the opposite order of Brand.
    if (brand < CV || brand > LM) return std::string();
    // CV (0) becomes Brand(2) and gives "CV"; LM (2) becomes Brand(0) and gives "LM". Without the
    // range check NONE would become Brand(-1), whose text is "NA" instead of empty.
    return Brand(LM - brand);
}

std::string AuthenticationConstants::carListUserType(eUserType type)
{
    switch (type) {
    case eUserType::dealer: return "D";
    case eUserType::dealer_private: return "DE";
    case eUserType::dealer_sop: return "S";
    // `none` and `member` both end here.
    default: return "U";
    }
}

std::string AuthenticationConstants::statisticsUserType(eUserType type)
{
    switch (type) {
    case eUserType::dealer: return "2";
    case eUserType::dealer_private: return "3";
    case eUserType::dealer_sop: return "4";
    default: return "1";
    }
}

std::string AuthenticationConstants::errorName(int code)
{
    switch (code) {
    case eError::none: return "none";
    case eError::badRequest: return "badRequest";
    case eError::wrongPassword: return "wrongPassword";
    case eError::tooManyLoginFail: return "tooManyLoginFail";
    case eError::internetServerError: return "internetServerError";
    case eError::regularUpdateError: return "regularUpdateError";
    case eError::unknownError: return "unknownError";
    case eError::timeOut: return "timeOut";
    case eError::inactiveAccount: return "inactiveAccount";
    case eError::unmergedAccount: return "unmergedAccount";
    case eError::networkError: return "networkError";
    default: return "createRequestFail";
    }
}
