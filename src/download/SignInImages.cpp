/*
 * Downloads in up to two batches, the optional descriptors first and then the pictures, each
 * queued on a fresh ImageDownloader and closed with requestDone() before its outcome is read.
 * fetch() and interrupt() meet in mDownloader and mStopping, both guarded by mLock. install() puts
 * a downloader in place before its first download() call, so an interrupt() from another thread
 * reaches the batch in progress.
 */
#include "download/SignInImages.h"

#include "core/file/FileUtils.h"
#include "domain/ApplicationContext.h"
#include "download/ImageDownloader.h"

SignInImages::SignInImages() = default;

// Defined here, where ImageDownloader is a complete type, because the unique_ptr member has to
// delete it.
SignInImages::~SignInImages() = default;

ISignInFollowUp::Result SignInImages::fetch(std::vector<VehicleInfo> const& vehicles, bool descriptors)
{
    Result result;
    if (descriptors) {
        ApplicationContext* context = ApplicationContext::getInstance();
        ImageDownloader* batch = install(std::make_unique<ImageDownloader>(FileUtils::infsPath(), true));
        context->clearMapInfFiles();
        const std::string prefix = ApplicationContext::getHost() + context->mCarDownloadPath;
        for (const VehicleInfo& vehicle : vehicles)
            if (!vehicle.commonInfoName.empty())
                batch->download(prefix + vehicle.infDownloadPath, vehicle.commonInfoName, {});
        batch->requestDone();
        result.interrupted = batch->isInterrupted();
    }

    ImageDownloader* pictures = install(std::make_unique<ImageDownloader>(FileUtils::vehicleImagesPath(), false));
    for (const VehicleInfo& vehicle : vehicles) {
        pictures->download(vehicle.deviceImageUrl, vehicle.deviceImageName, {});
        pictures->download(vehicle.mapImageUrl, vehicle.mapImageName, {});
    }
    pictures->requestDone();
    // Keeps an interruption of the descriptor batch even when the picture batch ran through.
    result.interrupted = result.interrupted || pictures->isInterrupted();
    result.failed = pictures->error();
    if (result.failed) result.errorDetails = pictures->errorDetails();
    return result;
}

void SignInImages::interrupt()
{
    std::lock_guard<std::mutex> lock(mLock);
    // Stays set for the life of the object, so a batch installed later is interrupted as well.
    mStopping = true;
    if (mDownloader) mDownloader->interrupt();
}

ImageDownloader* SignInImages::install(std::unique_ptr<ImageDownloader> downloader)
{
    ImageDownloader* current = downloader.get();
    // Declared outside the locked block, so the replaced downloader is destroyed after mLock is
    // released and its destructor cannot hold up interrupt().
    std::unique_ptr<ImageDownloader> previous;
    {
        std::lock_guard<std::mutex> lock(mLock);
        previous = std::move(mDownloader);
        mDownloader = std::move(downloader);
        if (mStopping) current->interrupt();
    }
    return current;
}
