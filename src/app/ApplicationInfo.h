#pragma once

// The name the program runs under; the hourly log files begin with it.
inline constexpr char APPLICATION_NAME[] = "Vantello";
