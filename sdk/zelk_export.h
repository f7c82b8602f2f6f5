#pragma once
// Symbol visibility. Every deliverable is built with hidden visibility;
// only what a deliverable exports by design is marked here.
#define ZELK_EXPORT __attribute__((visibility("default")))
#define ZELK_C_EXPORT extern "C" __attribute__((visibility("default")))
