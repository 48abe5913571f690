// What makes Brivo1 and Brivo2 differ: one source, built once with each of these tables.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/color32.h"

struct TVariant {
    int32_t Level; // given to the task start
    // The map list: the cell map, the dark picture, the lit picture (Qt resource paths, as the
    // picture list loads them).
    std::array<const char*, 3> MapList;
    // The sprite list: free point, placed light, refused point, highlighted light, dragged light.
    std::array<const char*, 5> SpriteList;
    uint8_t LitAlpha;        // alpha of the lit picture while regions are painted with it
    TColor32 HighlightColor; // region band and hint outlines
    int32_t FallbackScore;   // score of a checked solution whose coverage is out of bounds
};

// Indices into TVariant::MapList and TVariant::SpriteList.
constexpr int MapCells = 0;
constexpr int MapDark = 1;
constexpr int MapLit = 2;
constexpr int SpriteFree = 0;
constexpr int SpritePlaced = 1;
constexpr int SpriteRefused = 2;
constexpr int SpriteHighlighted = 3;
constexpr int SpriteDragged = 4;

// Both variants show the same five sprites.
constexpr std::array<const char*, 5> BrivoSprites = {
    ":/lighting/sprite0.png", ":/lighting/sprite1.png", ":/lighting/sprite2.png",
    ":/lighting/sprite3.png", ":/lighting/sprite4.png"};

constexpr TVariant Variant1{.Level = 1,
                            .MapList = {":/lighting/map-variant1.png",
                                        ":/lighting/dark-variant1.png",
                                        ":/lighting/lit-variant1.png"},
                            .SpriteList = BrivoSprites,
                            .LitAlpha = 210,
                            .HighlightColor = 0xFFEB8D14u,
                            .FallbackScore = 14};

constexpr TVariant Variant2{.Level = 2,
                            .MapList = {":/lighting/map-variant2.png",
                                        ":/lighting/dark-variant2.png",
                                        ":/lighting/lit-variant2.png"},
                            .SpriteList = BrivoSprites,
                            .LitAlpha = 255,
                            .HighlightColor = 0xFFFFAE00u,
                            .FallbackScore = 21};
