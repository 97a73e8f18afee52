/*
 * Turns the synthetic input a window receives into one line of text per event, so that a test can
 * compare a whole sequence with a list of strings. Installed as an event filter, it sees each
 * event before the window does, appends a line to events in order of arrival and lets the event go
 * on, so the window's items still react. Tests clear events themselves between steps.
 */
#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWheelEvent>

#include <string>
#include <vector>

// Records the input events that reach a window (not the platform's own), as short texts: what
// the scenario tests see of synthetic input.
class InputRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Events from the platform's input path are spontaneous, posted ones are not; this keeps
        // real or simulated platform clicks out of the list.
        if (event->spontaneous()) return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const char* name = event->type() == QEvent::MouseMove          ? "move"
                               : event->type() == QEvent::MouseButtonPress ? "press"
                                                                           : "release";
            // The button that caused the event comes first, then the buttons held: a left press at
            // 30,40 reads "press 30,40 L/L", a plain move "move 30,40 -/-".
            record(std::string(name) + " " + point(mouse->pos()) + " " + buttonText(mouse->button()) + "/" +
                   buttonText(mouse->buttons()) + (mouse->modifiers() ? " +mod" : ""));
            // Kept apart from the text because it depends on where the window stands; wheel events
            // leave it unchanged.
            lastGlobal = mouse->globalPos();
            break;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            record("wheel " + point(wheel->position().toPoint()) + " " + std::to_string(wheel->angleDelta().y()) + " " +
                   buttonText(wheel->buttons()) + (wheel->angleDelta().x() ? " horizontal" : ""));
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // As posted: QKeyEvent::modifiers() flips Shift for the Shift key itself.
            const Qt::KeyboardModifiers posted = key->QInputEvent::modifiers();
            std::string mods;
            if (posted & Qt::ShiftModifier) mods += " shift";
            if (posted & Qt::ControlModifier) mods += " ctrl";
            // The text is quoted so that a key without text still shows as ''. Typing b gives
            // "down B 'b'": the key name is the upper-case key code, and only the text shows the
            // case.
            record(std::string(event->type() == QEvent::KeyPress ? "down " : "up ") + keyName(key->key()) + mods +
                   " '" + key->text().toStdString() + "'");
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The reason is written as its Qt number, so 7 is Qt::OtherFocusReason.
            record(std::string(event->type() == QEvent::FocusIn ? "focus-in " : "focus-out ") +
                   std::to_string(static_cast<QFocusEvent*>(event)->reason()));
            break;
        default: break;
        }
        // Returning true would stop the event here, and the QML items would never see it.
        return false;
    }

    std::vector<std::string> events;
    QPoint lastGlobal;

private:
    static std::string buttonText(Qt::MouseButtons buttons)
    {
        // These are exact comparisons: left and right held together match neither and give "?".
        if (buttons == Qt::LeftButton) return "L";
        if (buttons == Qt::RightButton) return "R";
        return buttons == Qt::NoButton ? "-" : "?";
    }
    static std::string point(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }
    static std::string keyName(int key)
    {
        switch (key) {
        case Qt::Key_Down: return "Down";
        case Qt::Key_Return: return "Return";
        case Qt::Key_Delete: return "Delete";
        case Qt::Key_Shift: return "Shift";
        // Qt's codes below 0x100 equal the Latin-1 character, so Key_A (0x41) becomes "A"; larger
        // codes are written as decimal numbers.
        default: return key < 0x100 ? std::string(1, static_cast<char>(key)) : std::to_string(key);
        }
    }
    void record(std::string const& text) { events.push_back(text); }
};

