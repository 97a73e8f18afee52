#pragma once

// Writes a description of the computer into the log at start-up, for support: the system, the
// IPv4 network interfaces, BIOS and board values from the registry, the processors, the Windows
// version and what the system's management command reports of processor and graphics. Only
// reads; runs once on the GUI thread (the three commands may hold it up to 30 s each).
void makeUserProfileConfig();
