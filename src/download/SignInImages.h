#pragma once

#include "server/ISignInFollowUp.h"

#include <memory>
#include <mutex>

class ImageDownloader;

// The sign-in follow-up: package descriptors into the session, then the vehicles' pictures into
// the pictures folder, each batch through an image downloader of its own.
class SignInImages : public ISignInFollowUp {
public:
    SignInImages();
    ~SignInImages() override;
    SignInImages(const SignInImages&) = delete;
    SignInImages& operator=(const SignInImages&) = delete;

    Result fetch(std::vector<VehicleInfo> const& vehicles, bool descriptors) override;
    void interrupt() override;

private:
    // Makes `downloader` the running one; interrupted at once after interrupt().
    ImageDownloader* install(std::unique_ptr<ImageDownloader> downloader);

    std::mutex mLock;
    bool mStopping = false;
    std::unique_ptr<ImageDownloader> mDownloader;
};
