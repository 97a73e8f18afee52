#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace quillon {

// One download of the update package into an open file, checked against the package description:
// only an HTTP 200 reply over https whose body has the described size and SHA-1 digest is a package.
class PackageDownload {
public:
    enum class Result {
        Done,          // the file holds the described package
        NetworkError,  // the transfer failed
        NotThePackage, // another status, size or digest; or the file could not be written
        Stopped,       // `stop` ended it
    };

    // Called with the percentage whenever it has grown by a whole point since the last call (the
    // first transfer's start counting as 0); never while the size is not announced.
    using Progress = std::function<void(double percent)>;

    PackageDownload(std::string url, int64_t size, std::string sha1);

    // Writes the body into `fd` as it arrives. The reason of a failure is logged.
    Result run(int fd, Progress const& progress, std::atomic<bool> const& stop);

private:
    const std::string mUrl;
    const int64_t mSize;
    const std::string mSha1;
};

} // namespace quillon
