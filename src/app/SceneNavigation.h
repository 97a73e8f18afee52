#pragma once

#include <QString>

// What showing a scene does besides assigning it: whether the scene on show becomes the one to
// return to, and the scene's own extra step.
struct ViewChange {
    enum Extra {
        None,
        EndDeeplinkRun,     // scene 1: a deeplink run ends (when one runs)
        ClearStartDownload, // scenes 2, 4, 5, 6: the pending start-download flag is cleared
        LoadSettingDocs,    // scene 32: the licence and terms documents are loaded
        LogClose,           // scene 99 over anything but the settings screen
    };
    bool record = true;
    Extra extra = None;
};

// Where the back key leads from a scene: the page, the target (nGotoBack) and whether the target
// also becomes the scene on show.
struct BackTarget {
    QString page;
    int target = 0;
    bool setsScene = false;
};

namespace scenenavigation {

// The change of showing `sceneId` while `current` is on show. The settings screen (10) and the
// loading popup (11) are never recorded as the scene to return to; showing the settings screen
// records the screen it is opened from.
ViewChange viewChangeOf(int sceneId, int current);

// Whether `sceneId` is a question about the running update: stop it (25, 70), close the program (99).
bool isRunQuestion(int sceneId);

// Whether the run's own scene `sceneId` (its pages, its end, its failures) waits while the question
// `question` is open (0: none): the page under a question does not change until its answer.
bool waitsForAnswer(int sceneId, int question);

// Whether showing `sceneId` leaves an open question about the run: anything but a question, the
// settings screen and the loading popup over it.
bool leavesRunQuestion(int sceneId);

// The back-key target of the scene `current`, with `before` the scene to return to and `region`
// the E_REGION_ID number that chooses between a page and its "_new" variant.
BackTarget backTargetOf(int current, int before, int region);

} // namespace scenenavigation
