#pragma once

// Scene ids: the screens and popups that sendCurrentViewMode shows.
constexpr int SCENE_LOGIN_SYSTEM_ERROR = 18;
constexpr int SCENE_LOGIN_SYSTEM_ERROR_QUIT = 50625;
