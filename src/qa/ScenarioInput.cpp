/*
 * Turns script steps into Qt mouse and key events and feeds them to the runner. A step either
 * describes its input itself or names an event-table entry, whose next row is then taken; both
 * ways end in the same small move, wheel, click and key methods, and those send through post().
 * Mouse methods begin with moveTo(), which turns the window's mouse grab on, and end with
 * ungrab(). Key steps look up each character or key name in one table built on first use.
 */
#include "qa/ScenarioInput.h"

#include "core/thread/GuiThread.h"
#include "qa/ScenarioTestRunner.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

using Scripter = VTL_ScenarioTestScripter;
using namespace std::chrono_literals;

// Works off the events queued for the calling thread; those of objects living in another thread
// are delivered there.
void pending()
{
    QCoreApplication::processEvents();
}

// The second pass picks up what other threads have queued here during the yield.
void pendingAndYield()
{
    pending();
    std::this_thread::yield();
    pending();
}

struct MouseButton {
    const char* name;
    char letter;
    Qt::MouseButton button;
};
// buttonOfLetter() falls back on the third row by its index, so NoButton has to stay there.
const MouseButton kButtons[] = {
    {"LeftButton", 'L', Qt::LeftButton},
    {"RightButton", 'R', Qt::RightButton},
    {"NoButton", 0, Qt::NoButton},
};

// The pointer leads into the constant table and stays valid; null means an unknown name.
const MouseButton* buttonNamed(std::string const& name)
{
    const auto row = std::find_if(std::begin(kButtons), std::end(kButtons),
                                  [&](MouseButton const& button) { return name == button.name; });
    return row == std::end(kButtons) ? nullptr : row;
}

// Any letter but L and R is no button.
MouseButton const& buttonOfLetter(char letter)
{
    for (const MouseButton& row : kButtons)
        if (row.letter == letter) return row;
    return kButtons[2];
}

enum class MouseType { Press, Move, Wheel };
struct MouseTypeName {
    const char* name;
    MouseType type;
};
// "MouseButtonPress" stands for a whole click, press and releases, not for the press alone.
const MouseTypeName kTypes[] = {
    {"MouseButtonPress", MouseType::Press}, {"MouseMove", MouseType::Move}, {"Wheel", MouseType::Wheel}};

// The "{table},{id}" of a step's "event_table:"; empty in direct mode.
std::vector<std::string> tableReference(_ST_VTL_RAW_ITEM const& step)
{
    const std::string text = Scripter::VTL_GetDataFieldString(step, "event_table:");
    std::vector<std::string> pieces;
    Scripter::VTL_GetSlice(text, '{', '}', ',', pieces);
    // Both callers read pieces 0 and 1 unchecked once the result is not empty, so a reference with
    // fewer than two pieces has to come back empty.
    if (text.rfind('@', 0) == 0 || pieces.size() < 2) return {};
    return pieces;
}

// Made on the heap because post() hands it to Qt, which deletes it after delivery. The same point
// serves as local and as scene position.
QMouseEvent* mouseEvent(QEvent::Type type, QPoint point, QPoint global, Qt::MouseButton button,
                        Qt::MouseButtons buttons)
{
    return new QMouseEvent(type, QPointF(point), QPointF(point), QPointF(global), button, buttons, Qt::NoModifier);
}

// Row order matters to matchCharacter(), which looks at the first two characters of every name:
// the letter rows come before the named keys, so 'D' finds "Dd" and not "DOWN".
std::vector<ScenarioInput::KeyRow> makeKeyTable()
{
    std::vector<ScenarioInput::KeyRow> table;
    // The index is the digit on the key: '@' stands at 2, so the row is "@2" with Key_2, and
    // typing '@' means that key with Shift.
    const char shiftedDigits[] = ")!@#$%^&*(";
    for (int digit = 0; digit < 10; ++digit)
        table.push_back({{shiftedDigits[digit], static_cast<char>('0' + digit)}, Qt::Key_0 + digit});
    // Counts on Qt numbering Key_A to Key_Z without gaps, as it does the digits above and the F
    // keys below.
    for (int letter = 0; letter < 26; ++letter)
        table.push_back({{static_cast<char>('A' + letter), static_cast<char>('a' + letter)}, Qt::Key_A + letter});
    table.push_back({"+Shift", Qt::Key_Shift});
    table.push_back({"+Control", Qt::Key_Control});
    table.push_back({"+Alt", Qt::Key_Alt});
    for (int f = 0; f < 12; ++f)
        table.push_back({"+F" + std::to_string(f + 1), Qt::Key_F1 + f});
    table.push_back({"DOWN", Qt::Key_Down});
    table.push_back({"UP", Qt::Key_Up});
    table.push_back({"LEFT", Qt::Key_Left});
    table.push_back({"RIGHT", Qt::Key_Right});
    table.push_back({"RETURN", Qt::Key_Return});
    return table;
}

} // namespace

std::vector<ScenarioInput::KeyRow> const& ScenarioInput::keyTable()
{
    // Built once, on the first call; the language makes that safe when several threads arrive
    // together.
    static const std::vector<KeyRow> table = makeKeyTable();
    return table;
}

std::optional<ScenarioInput::KeyMatch> ScenarioInput::matchCharacter(char character)
{
    // 'a' is the second character of "Aa" and gives Key_A without Shift; 'A' is the first and
    // gives the same key with Shift.
    for (KeyRow const& row : keyTable()) {
        if (row.name[0] == character) return KeyMatch{row.key, true};
        if (row.name[1] == character) return KeyMatch{row.key, false};
    }
    return std::nullopt;
}

// The whole name has to match, case included: "RETURN" finds its key, "Return" nothing, and the
// letter key A goes by "Aa". Shift is never set here.
std::optional<ScenarioInput::KeyMatch> ScenarioInput::matchToken(std::string const& name)
{
    for (KeyRow const& row : keyTable())
        if (row.name == name) return KeyMatch{row.key, false};
    return std::nullopt;
}

// Posting

void ScenarioInput::post(QEvent* event, std::chrono::milliseconds extra)
{
    // Qt owns the event from here on and may delete it at any moment, so it must not be touched
    // again.
    QCoreApplication::postEvent(&m_runner, event);
    pending();
    pending();
    std::this_thread::sleep_for(15ms);
    pending();
    if (extra > 0ms) std::this_thread::sleep_for(extra);
    pendingAndYield();
}

std::optional<QPoint> ScenarioInput::grab(QPoint point)
{
    // The lambda fills this local by reference, which works only because the call waits until the
    // GUI thread has run it.
    std::optional<QPoint> global;
    runOnGuiThreadAndWait([&] {
        if (QWindow* window = m_runner.mainWindow()) {
            global = window->mapToGlobal(point);
            window->setMouseGrabEnabled(true);
        }
    });
    return global;
}

void ScenarioInput::moveCursor(QPoint global)
{
    runOnGuiThreadAndWait([&] {
        // The window is looked up anew in each call, as it may have gone since the grab.
        if (QWindow* window = m_runner.mainWindow()) QCursor::setPos(window->screen(), global);
    });
}

void ScenarioInput::ungrab()
{
    runOnGuiThreadAndWait([&] {
        if (QWindow* window = m_runner.mainWindow()) window->setMouseGrabEnabled(false);
    });
}

// Mouse

std::optional<QPoint> ScenarioInput::moveTo(QPoint point)
{
    // On success the grab is left on, and the caller has to ungrab() after its last event. Without
    // a window nothing was grabbed or posted, so callers just return.
    const std::optional<QPoint> global = grab(point);
    if (!global) return global;
    pending();
    post(mouseEvent(QEvent::MouseMove, point, *global, Qt::NoButton, Qt::NoButton));
    moveCursor(*global);
    return global;
}

int ScenarioInput::Action_QMouseEvent_Move(QPoint point)
{
    if (moveTo(point)) ungrab();
    return 0;
}

int ScenarioInput::Action_QMouseEvent_Wheel(QPoint point, int delta, Qt::MouseButtons buttons)
{
    const std::optional<QPoint> global = moveTo(point);
    if (!global) return 0;
    pending();
    // The turn goes in as the vertical angle delta, in Qt's eighths of a degree: 120 is 15
    // degrees, one notch of a common wheel. The pixel delta stays empty.
    post(new QWheelEvent(QPointF(point), QPointF(*global), QPoint(), QPoint(0, delta), buttons, Qt::NoModifier,
                         Qt::NoScrollPhase, false));
    ungrab();
    return 0;
}

int ScenarioInput::Action_QMouseEvent_Press(QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    ScenarioTestRunner::log_printf("QMouseEvent_Press Start");
    const std::optional<QPoint> global = moveTo(point);
    if (!global) {
        ScenarioTestRunner::log_printf("Main Window not found.");
        return 0;
    }
    pending();
    post(mouseEvent(QEvent::MouseButtonPress, point, *global, button, buttons));
    pending();
    post(mouseEvent(QEvent::MouseButtonRelease, point, *global, button, buttons));
    pending();
    post(mouseEvent(QEvent::MouseButtonRelease, point, *global, Qt::NoButton, Qt::NoButton));
    // The grab is held over all three button events and released only after the last has settled.
    ungrab();
    return 0;
}

int ScenarioInput::Action_QMouseEvent(_ST_VTL_RAW_ITEM const& step, ST_VTL_SCRIPT& script)
{
    const std::vector<std::string> reference = tableReference(step);
    if (reference.empty()) {
        const std::string typeName = Scripter::VTL_GetDataFieldString(step, "type:");
        const auto type = std::find_if(std::begin(kTypes), std::end(kTypes),
                                       [&](MouseTypeName const& row) { return typeName == row.name; });
        if (type == std::end(kTypes)) return -1;
        const MouseButton* button = buttonNamed(Scripter::VTL_GetDataFieldString(step, "key:"));
        // Moves and wheel turns need a known name as well, for example "NoButton"; with any other
        // the step posts nothing and returns 0.
        if (!button) return 0;
        const int delta = Scripter::VTL_GetDataFieldInteger(step, "delta:");
        const QPoint point(Scripter::VTL_GetDataFieldInteger(step, "posX:"),
                           Scripter::VTL_GetDataFieldInteger(step, "posY:"));
        const Qt::MouseButtons buttons(button->button);
        switch (type->type) {
        case MouseType::Wheel: Action_QMouseEvent_Wheel(point, delta, buttons); break;
        case MouseType::Move: Action_QMouseEvent_Move(point); break;
        case MouseType::Press: Action_QMouseEvent_Press(point, button->button, buttons); break;
        }
        return 0;
    }

    ST_VTL_EVENT_TABLE_ITEM row;
    // The step's name serves as event class, and the two pieces pick the entry within it.
    Scripter::VTL_GetEventDataFromEventTable(script.stTable, Scripter::VTLS_OP_NEXT, step.strArg, reference[0],
                                             reference[1], row);
    if (row.vecSlice.empty()) return 0;
    int wait = Scripter::VTL_GetDataFieldInteger(step, "interval:");
    // -1 means no "interval:" was given. An explicit 0 stays 0 and switches the pauses off.
    if (wait == -1) wait = 150;
    const auto pause = [this, wait] {
        if (wait > 0) m_runner.Interval(wait);
    };
    pause();
    // A piece keeps what it does not give from the piece before.
    char letter = 0;
    int x = 0, y = 0, delta = 0;
    for (std::string const& piece : row.vecSlice) {
        // sscanf stops at the first part that does not fit and leaves the remaining variables
        // alone. After "L,100x,200y,0d" the piece "R,150x" is a right click at 150, 200.
        std::sscanf(piece.c_str(), "%c,%dx,%dy,%dd", &letter, &x, &y, &delta);
        MouseButton const& button = buttonOfLetter(letter);
        const QPoint point(x, y);
        Action_QMouseEvent_Move(point);
        pause();
        // The delta carries over too: after a piece with "120d", a piece that gives none turns the
        // wheel by 120 again, until one says "0d".
        if (delta != 0) {
            Action_QMouseEvent_Wheel(point, delta, button.button);
            pause();
        }
        Action_QMouseEvent_Press(point, button.button, button.button);
        pause();
    }
    return 0;
}

// Keys

int ScenarioInput::Action_QKeyEvent_Press(int key, bool shift, bool noText, QString const& text)
{
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    const QString eventText = noText ? QString() : text;
    // Shift travels only as a modifier flag; no event for the Shift key itself is posted.
    post(new QKeyEvent(QEvent::KeyPress, key, modifiers, eventText, false, 1));
    post(new QKeyEvent(QEvent::KeyRelease, key, modifiers, eventText, false, 1));
    return 0;
}

int ScenarioInput::Action_QKeyEvent_EditClear()
{
    post(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(), false, 1));
    // The extra 5 ms makes 20 ms of sleep before Delete, which relies on the selection being made.
    post(new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QString(), false, 1), 5ms);
    post(new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), false, 1));
    post(new QKeyEvent(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), false, 1));
    return 0;
}

int ScenarioInput::Action_QKeyEvent(_ST_VTL_RAW_ITEM const& step, ST_VTL_SCRIPT& script)
{
    const std::vector<std::string> reference = tableReference(step);
    std::string text;
    std::vector<std::string> tokens;
    bool tokenMode = false;
    if (reference.empty()) {
        text = Scripter::VTL_GetDataFieldString(step, "key:");
    } else {
        ST_VTL_EVENT_TABLE_ITEM row;
        Scripter::VTL_GetEventDataFromEventTable(script.stTable, Scripter::VTLS_OP_NEXT, step.strArg, reference[0],
                                                 reference[1], row);
        if (!row.vecSlice.empty()) {
            // The first piece up to its first blank.
            std::istringstream(row.vecSlice.front()) >> text;
            // "@" marks an entry without "key:"; its row is text to type, and any other row is a
            // list of key names.
            tokenMode = row.strKey != "@";
            if (tokenMode) tokens = row.vecSlice;
        }
    }
    // Leaves before the focus-in, so no focus-in is ever posted without its focus-out.
    if (text == "@") return -1;

    post(new QFocusEvent(QEvent::FocusIn, Qt::OtherFocusReason));
    const int speed = Scripter::VTL_GetDataFieldInteger(step, "speed:");
    // Clearing comes after the focus-in and before the first key, so it removes the old content
    // and not the new.
    if (Scripter::VTL_GetDataFieldString(step, "clear:") == "true") Action_QKeyEvent_EditClear();
    const size_t count = tokenMode ? tokens.size() : text.size();
    for (size_t i = 0; i < count; ++i) {
        const std::optional<KeyMatch> match = tokenMode ? matchToken(tokens[i]) : matchCharacter(text[i]);
        // An unknown character or name is passed over without an event or a wait, and the rest is
        // still typed.
        if (!match) continue;
        // Characters carry their text, one byte read as Latin-1; named keys such as "RETURN" carry
        // none.
        Action_QKeyEvent_Press(match->key, match->shift, tokenMode,
                               tokenMode ? QString() : QString::fromLatin1(&text[i], 1));
        if (speed > 0)
            m_runner.Interval(speed);
        else
            pendingAndYield();
    }
    post(new QFocusEvent(QEvent::FocusOut, Qt::OtherFocusReason));
    return 0;
}
