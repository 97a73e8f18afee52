#include "core/process/ProcessUtils.h"

#include "core/log/Log.h"
#include "platform_shims/FileDescriptor.h"

#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace {

// Exit status of a child that could not execute its program.
constexpr int kExecFailedStatus = 248;

std::string errorText(int error)
{
    return std::generic_category().message(error);
}

// The argument vector of execvp: the program, the arguments, a null pointer.
class ArgumentVector {
public:
    ArgumentVector(const std::string& program, const std::list<std::string>& arguments)
    {
        mTexts.reserve(arguments.size() + 1);
        mTexts.push_back(program);
        mTexts.insert(mTexts.end(), arguments.begin(), arguments.end());
        for (std::string& text : mTexts)
            mPointers.push_back(text.data());
        mPointers.push_back(nullptr);
    }
    const char* program() const { return mPointers.front(); }
    char* const* argv() const { return mPointers.data(); }

private:
    std::vector<std::string> mTexts;
    std::vector<char*> mPointers;
};

struct Child {
    int pid = -1;
    // errno of the failed pipe, fork or execvp; 0 when the program runs
    int error = 0;
};

// Forks a child that only calls execvp and _exit. A close-on-exec pipe brings the errno of a
// failed execvp back to the parent, which logs it. With `outputFd`, the child writes its standard
// output and standard error there and reads its standard input from /dev/null.
Child spawn(const std::string& program, const std::list<std::string>& arguments, int outputFd = -1)
{
    const ArgumentVector argv(program, arguments);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        const int error = errno;
        __brdebug(LOG_ERROR, "runAsyncUnix", "[SYSTEM][RUN][ASYNC][ERROR]  error starting child: %s",
                  errorText(error).c_str());
        return {-1, error};
    }
    FileDescriptor readEnd(fds[0]);
    FileDescriptor writeEnd(fds[1]);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (outputFd >= 0) {
            const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(outputFd, STDOUT_FILENO) < 0 ||
                ::dup2(outputFd, STDERR_FILENO) < 0) {
                const int error = errno;
                [[maybe_unused]] const ssize_t written = ::write(writeEnd.get(), &error, sizeof error);
                ::_exit(kExecFailedStatus);
            }
        }
        ::execvp(argv.program(), argv.argv());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(writeEnd.get(), &error, sizeof error);
        ::_exit(kExecFailedStatus);
    }
    if (pid < 0) {
        const int error = errno;
        __brdebug(LOG_ERROR, "runAsyncUnix", "[SYSTEM][RUN][ASYNC][ERROR]  error starting child: %s",
                  errorText(error).c_str());
        return {-1, error};
    }

    writeEnd.reset();
    Child child;
    child.pid = pid;
    ssize_t got;
    do {
        got = ::read(readEnd.get(), &child.error, sizeof child.error);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof child.error)) child.error = 0;
    __brdebug(LOG_INFO, "runAsyncUnix", "[SYSTEM][RUN][ASYNC] Started child process %d", pid);
    if (child.error != 0)
        __brdebug(LOG_ERROR, "runAsyncUnix", "[SYSTEM][RUN][ASYNC][ERROR]  error starting child: %s",
                  errorText(child.error).c_str());
    return child;
}

// waitpid for one child, resumed after signals; the id on success, -1 with errno otherwise. An id
// that names no single child (0 or below: a process group, or any child) is refused.
pid_t waitChild(int pid, int* status)
{
    if (pid <= 0) {
        errno = ECHILD;
        return -1;
    }
    pid_t result;
    do {
        result = ::waitpid(pid, status, 0);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Reads the child's output from `fd` until every writer has closed the pipe, or until the child has
// ended and nothing more is waiting (a daemon it left may hold the pipe open); then reaps the child.
// The child's id on success, -1 when waiting failed.
pid_t collectAndWait(int fd, int pid, std::string& output, int* status)
{
    bool exited = false;
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, exited ? 0 : 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0) {
            char buffer[4096];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                output.append(buffer, static_cast<size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            break; // every writer closed the pipe
        }
        if (ready < 0 || exited) break;
        const pid_t reaped = ::waitpid(pid, status, WNOHANG);
        if (reaped == pid)
            exited = true;
        else if (reaped < 0 && errno != EINTR)
            return -1;
    }
    return exited ? pid : waitChild(pid, status);
}

// Starts the program and waits for it, collecting its output when `output` is given. The wait
// status, or nullopt when no child ran to be waited for (`started` tells whether one was created).
std::optional<int> runAndWait(const std::string& program, const std::list<std::string>& arguments, std::string* output,
                              bool* execFailed = nullptr)
{
    int fds[2] = {-1, -1};
    if (output && ::pipe2(fds, O_CLOEXEC) != 0) {
        __brdebug(LOG_ERROR, "runAsyncUnix", "[SYSTEM][RUN][ASYNC][ERROR]  error starting child: %s",
                  errorText(errno).c_str());
        return std::nullopt;
    }
    FileDescriptor readEnd(fds[0]);
    FileDescriptor writeEnd(fds[1]);
    const Child child = spawn(program, arguments, writeEnd.get());
    writeEnd.reset();
    if (child.pid < 0) return std::nullopt;
    if (execFailed) *execFailed = child.error != 0;
    int status = 0;
    const pid_t waited =
        output ? collectAndWait(readEnd.get(), child.pid, *output, &status) : waitChild(child.pid, &status);
    if (waited != child.pid) {
        __brdebug(LOG_WARN, "runSyncUnix", "[SYSTEM][SYNC][RUN][WARMING] Failed to get exit status of child %d",
                  child.pid);
        return std::nullopt;
    }
    return status;
}

// The exit status of runSyncUnix from a wait status.
int exitStatus(int status)
{
    if (!WIFEXITED(status)) {
        __brdebug(LOG_WARN, "runSyncUnix", "[SYSTEM][SYNC][RUN][WARMING] Child exited abnormally");
        return -1;
    }
    __brdebug(LOG_WARN, "runSyncUnix", "[SYSTEM][SYNC][RUN][WARMING] WIFEXITED(%d)", status);
    return static_cast<int8_t>(WEXITSTATUS(status));
}

} // namespace

int ProcessUtils::currentProcessId()
{
    return static_cast<int>(::getpid());
}

int ProcessUtils::runSync(const std::string& program, const std::list<std::string>& arguments)
{
    return runSyncUnix(program, arguments);
}

int ProcessUtils::runSyncUnix(const std::string& program, const std::list<std::string>& arguments)
{
    const std::optional<int> status = runAndWait(program, arguments, nullptr);
    return status ? exitStatus(*status) : -1;
}

int ProcessUtils::runSyncUnix(const std::string& program, const std::list<std::string>& arguments, std::string& output)
{
    output.clear();
    const std::optional<int> status = runAndWait(program, arguments, &output);
    return status ? exitStatus(*status) : -1;
}

int ProcessUtils::runAsyncUnix(const std::string& program, const std::list<std::string>& arguments, bool inChild,
                               int* startError)
{
    if (inChild) {
        const Child child = spawn(program, arguments);
        if (!startError) return child.pid;
        *startError = child.error;
        if (child.error == 0) return child.pid;
        // The child ends at once after its failed execvp: reap it.
        if (child.pid >= 0) waitChild(child.pid, nullptr);
        return -1;
    }

    const ArgumentVector argv(program, arguments);
    ::execvp(argv.program(), argv.argv());
    __brdebug(LOG_ERROR, "runAsyncUnix", "[SYSTEM][RUN][ASYNC][ERROR]  error starting child: %s",
              errorText(errno).c_str());
    // The process ends here without running its shutdown: its other threads still run.
    ::_exit(kExecFailedStatus);
}

int ProcessUtils::runAsync(const std::string& program, const std::list<std::string>& arguments)
{
    return runAsyncUnix(program, arguments, false);
}

int ProcessUtils::runElevated(const std::string& program, const std::list<std::string>& arguments)
{
    return runElevatedCollecting(program, arguments, nullptr);
}

int ProcessUtils::runElevated(const std::string& program, const std::list<std::string>& arguments, std::string& output)
{
    output.clear();
    return runElevatedCollecting(program, arguments, &output);
}

int ProcessUtils::runElevatedCollecting(const std::string& program, const std::list<std::string>& arguments,
                                        std::string* output)
{
    constexpr int kFailed = 255;
    const std::string pkexec = QStandardPaths::findExecutable("pkexec").toStdString();
    if (pkexec.empty()) {
        __brdebug(LOG_ERROR, "runElevated", "[SYSTEM][PROCESS][ELEVATED][ERROR] pkexec not found, %s not run",
                  program.c_str());
        return kFailed;
    }
    std::list<std::string> pkexecArguments(arguments);
    pkexecArguments.push_front(program);
    bool execFailed = false;
    const std::optional<int> status = runAndWait(pkexec, pkexecArguments, output, &execFailed);
    if (!status || execFailed) return kFailed;
    // pkexec ends with 126 when the dialog was dismissed and 127 when authorisation failed.
    if (WIFEXITED(*status) && (WEXITSTATUS(*status) == 126 || WEXITSTATUS(*status) == 127)) {
        __brdebug(LOG_ERROR, "runElevated", "[SYSTEM][PROCESS][ELEVATED][ERROR] authorisation refused, %s not run",
                  program.c_str());
        return kFailed;
    }
    return *status;
}

bool ProcessUtils::waitForProcess(int pid)
{
    if (waitChild(pid, nullptr) >= 0) return true;
    __brdebug(LOG_INFO, "waitForProcess", "[SYSTEM][PROCESS][WAIT][ERROR] waitpid() failed with error: %s",
              errorText(errno).c_str());
    return false;
}

std::string ProcessUtils::currentProcessPath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        __brdebug(LOG_ERROR, "currentProcessPath", "[SYSTEM][PROCESS][PATH][ERROR] %s", error.message().c_str());
        return {};
    }
    return path.string();
}

std::string quoteArgs(const std::list<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        const bool quoted = argument.size() >= 2 && argument.front() == '"' && argument.back() == '"';
        if (argument.find(' ') != std::string::npos && !quoted)
            line += '"' + argument + '"';
        else
            line += argument;
        line += ' ';
    }
    return line;
}
