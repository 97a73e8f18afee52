// The program started as ./scripts/run.sh starts it on a machine without an update server of its
// own: the demo server, its deployment file and its folder drive, on an X server of its own (Xvfb).
// The main window shows, a screenshot is taken, and closing the window ends the program with 0.
#include "support/Eventually.h"
#include "support/ProgramLog.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using ::testing::HasSubstr;
using testsupport::programLog;

// An X server of its own, ended with the test.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        mServer.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (!mServer.waitForStarted()) return;
        QByteArray number;
        while (!number.contains('\n') && mServer.waitForReadyRead(20000))
            number += mServer.readAllStandardOutput();
        if (number.trimmed().isEmpty()) return;
        mName = ":" + number.trimmed();
        mDisplay = XOpenDisplay(mName.constData());
    }
    ~VirtualDisplay()
    {
        if (mDisplay) XCloseDisplay(mDisplay);
        mServer.kill();
        mServer.waitForFinished();
    }
    Display* display() const { return mDisplay; }
    QString name() const { return QString::fromLatin1(mName); }

    // The viewable window of that title; 0 when there is none.
    Window findWindow(const char* title) const
    {
        XSync(mDisplay, False);
        return findBelow(DefaultRootWindow(mDisplay), title);
    }

    // What the window shows.
    QImage grab(Window window) const
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(mDisplay, window, &attributes)) return QImage();
        XImage* shot = XGetImage(mDisplay, window, 0, 0, static_cast<unsigned>(attributes.width),
                                 static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!shot) return QImage();
        QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                image.setPixel(x, y, static_cast<QRgb>(XGetPixel(shot, x, y)));
        XDestroyImage(shot);
        return image;
    }

    // Asks the window to close, as a window manager's close button does.
    void close(Window window) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(mDisplay, window, False, NoEventMask, &event);
        XFlush(mDisplay);
    }

private:
    Window findBelow(Window parent, const char* title) const
    {
        Window root = 0;
        Window up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(mDisplay, parent, &root, &up, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes;
            if (XFetchName(mDisplay, children[i], &name) && name && std::string(name) == title &&
                XGetWindowAttributes(mDisplay, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            if (name) XFree(name);
            if (!found) found = findBelow(children[i], title);
        }
        if (children) XFree(children);
        return found;
    }

    QProcess mServer;
    QByteArray mName;
    Display* mDisplay = nullptr;
};

TEST(ProgramDemoTest, TheRunCommandShowsTheWindowWithTheDemoServerAndEndsWhenItCloses)
{
    VirtualDisplay x;
    ASSERT_NE(x.display(), nullptr) << "Xvfb did not start";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("DISPLAY", x.name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("VANTELLO_DEPLOYMENT");
    // The demo's packages are made once for the build folder, not for each test's home.
    environment.insert("XDG_DATA_HOME", qEnvironmentVariable("VTL_DEMO_DATA"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(qEnvironmentVariable("VTL_START"), {qEnvironmentVariable("VTL_PROGRAM")});
    ASSERT_TRUE(program.waitForStarted());

    Window window = 0;
    const bool shown = testsupport::eventually(
        [&] {
            if (programLog(home.path()).find("[QML]VtlHome , data:shown") == std::string::npos) return false;
            window = x.findWindow("Vantello");
            return window != 0;
        },
        std::chrono::seconds(60));
    const std::string log = programLog(home.path());
    if (!shown) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(shown) << "no window within 60 s of the start\n" << log;
    // The demo's deployment: its certificate authority and its folder drive, never the computer's.
    EXPECT_THAT(log, HasSubstr("[SYSTEM][DEPLOYMENT] servers verified against " +
                               qEnvironmentVariable("VTL_DEMO_DATA").toStdString() + "/Vantello/demo/tls/ca.pem"));
    EXPECT_THAT(log, HasSubstr("[SYSTEM][DEPLOYMENT] the only drive is the folder " +
                               qEnvironmentVariable("VTL_DEMO_DATA").toStdString() + "/Vantello/demo/drive/"));
    // The start-up server check reached the demo server, which outlives the start script's hand-over.
    EXPECT_THAT(log, HasSubstr("[VERSION][SERVER][CHECK] cpr::Err_Code::OK"));

    // The page has been drawn: more than one colour.
    QImage shot;
    std::set<QRgb> colours;
    testsupport::eventually([&] {
        shot = x.grab(window);
        colours.clear();
        for (int y = 0; y < shot.height() && colours.size() < 2; y += 7)
            for (int column = 0; column < shot.width() && colours.size() < 2; column += 7)
                colours.insert(shot.pixel(column, y));
        return colours.size() > 1;
    });
    EXPECT_TRUE(shot.save(qEnvironmentVariable("VTL_SCREENSHOT"), "PNG"));
    EXPECT_GT(colours.size(), 1u) << "the window shows one colour only";

    x.close(window);
    ASSERT_TRUE(program.waitForFinished(60000)) << programLog(home.path());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << programLog(home.path());
}

} // namespace
