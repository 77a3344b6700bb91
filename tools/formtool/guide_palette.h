// The palette of the artwork's guide, the usual 16 colours of the PC. A picture drawn in
// these colours keeps their indices when it is packed, so that the installer's texts,
// drawn in fixed indices (screen/layout.h), show in the colours the guide shows them in.
#pragma once
#include <cstdint>

inline constexpr uint8_t GUIDE_PALETTE[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};
