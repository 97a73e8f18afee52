#pragma once

// The name the program runs under; the hourly log files begin with it.
inline constexpr char APPLICATION_NAME[] = "Vantello";

// The program's version, as the server is told it.
inline constexpr char APPLICATION_VERSION[] = "260.109.0.215";

// The maker, as the program names itself to the system.
inline constexpr char ORGANIZATION_NAME[] = "Kelvaro";
