/*
 * Fixes the numbers that tell the login, loading, update and registration scenes apart. They are
 * distinct but have gaps, so a loop from the lowest to the highest would meet numbers without a
 * constant here.
 */
#pragma once

// Scene ids: the screens and popups that sendCurrentViewMode shows.
constexpr int SCENE_LOGIN = 1;
constexpr int SCENE_UPDATE_NETWORK_ERROR = 9;
constexpr int SCENE_LOADING = 11;
constexpr int SCENE_LOGIN_NETWORK_ERROR = 14;
constexpr int SCENE_LOGIN_INFORMATION_ERROR = 15;
constexpr int SCENE_LOGIN_PASSWORD_ERROR = 16;
constexpr int SCENE_LOGIN_SYSTEM_ERROR = 18;
constexpr int SCENE_LOGIN_SYSTEM_UPDATE = 19;
constexpr int SCENE_LOGIN_CONNECTION_TIME_OUT = 20;
constexpr int SCENE_LOGIN_INACTIVE_ACCOUNT_ERROR = 21;
constexpr int SCENE_LOGIN_INTEGRATED_MEMBERSHIP = 22;
constexpr int SCENE_REGISTRATION = 30;
constexpr int SCENE_LOGIN_SYSTEM_ERROR_QUIT = 50625;
