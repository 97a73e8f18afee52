#pragma once

#include "qa/ScenarioScript.h"

#include <QPoint>
#include <QString>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class QEvent;
class ScenarioTestRunner;

// The synthetic mouse and key input of ACTION steps "QMouseEvent" and "QKeyEvent", made on the
// runner's thread. Every event is posted to the runner, which hands it to the main window on the
// GUI thread, and is followed by the settle sequence (the queues processed, 15 ms of sleep) that
// gives the GUI thread time to deliver it. The window calls (position mapping, mouse grab) and
// the cursor move are made on the GUI thread through blocking queued calls.
class ScenarioInput {
public:
    explicit ScenarioInput(ScenarioTestRunner& runner) : m_runner(runner) {}

    // Direct mode (no usable "event_table:"): one move, wheel turn or click from "type:", "key:",
    // "posX:", "posY:" and "delta:"; -1 for an unknown type. Table mode: the next row of the
    // entry, each piece "<button letter>,<x>x,<y>y,<delta>d" a move, a wheel turn when the delta
    // is not 0, and a click, with the wait of "interval:" (150 ms without) after each.
    int Action_QMouseEvent(_ST_VTL_RAW_ITEM const& step, ST_VTL_SCRIPT& script);
    int Action_QMouseEvent_Move(QPoint point);
    int Action_QMouseEvent_Wheel(QPoint point, int delta, Qt::MouseButtons buttons);
    // Move, press, release, and a release without a button.
    int Action_QMouseEvent_Press(QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons);

    // Types "key:" character by character (direct mode) or the next row of the entry: its first
    // piece character by character when the entry has no "key:", else every piece as a key name.
    // Framed by a focus-in and a focus-out, after the clearing keys when "clear:" is "true";
    // "speed:" milliseconds after each key. -1 (nothing posted) when there is nothing to type.
    int Action_QKeyEvent(_ST_VTL_RAW_ITEM const& step, ST_VTL_SCRIPT& script);
    // A press and a release; Shift as modifier when `shift`; the text empty when `noText`.
    int Action_QKeyEvent_Press(int key, bool shift, bool noText, QString const& text);
    // Select all (Control+A), then Delete.
    int Action_QKeyEvent_EditClear();

    // A row of the key table: in character mode its first character is typed with Shift, its
    // second without.
    struct KeyRow {
        std::string name;
        int key;
    };
    static std::vector<KeyRow> const& keyTable();
    struct KeyMatch {
        int key;
        bool shift;
    };
    // The first row whose first or second character is `character`.
    static std::optional<KeyMatch> matchCharacter(char character);
    // The first row of that name.
    static std::optional<KeyMatch> matchToken(std::string const& name);

private:
    // Posts the event to the runner, then processes the queues, sleeps 15 ms (+ `extra`), yields.
    void post(QEvent* event, std::chrono::milliseconds extra = std::chrono::milliseconds(0));
    // Maps the point to the screen and turns the window's mouse grab on; nothing without window.
    std::optional<QPoint> grab(QPoint point);
    void moveCursor(QPoint global);
    void ungrab();
    // Grabs the mouse, posts a move to the point and puts the cursor there; its screen position,
    // nothing without window.
    std::optional<QPoint> moveTo(QPoint point);

    ScenarioTestRunner& m_runner;
};
