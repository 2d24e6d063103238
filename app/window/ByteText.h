// The size text of a byte count in decimal units: "%.02f GB", "MB", "KB" or "byte".
#pragma once

#include <QString>

#include <cstdint>

QString byte(std::uint64_t count);
