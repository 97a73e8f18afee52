#pragma once

#include "server/IResponse.h"
#include "server/VehicleNotice.h"

#include <string>

// The notice of one vehicle model; empty when the server sent none or the exchange failed.
class VehicleNoticeResponse : public IResponse {
public:
    explicit VehicleNoticeResponse(const std::string& body);
    // The reply of a failed exchange: `code` as resultCode and an empty notice.
    explicit VehicleNoticeResponse(AuthenticationConstants::eError code);
    ~VehicleNoticeResponse() override;

    VehicleNotice mVehicleNotice;
};
