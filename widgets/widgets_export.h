#pragma once
// Classes of this folder that every deliverable containing them exports.
#define ZELK_WIDGETS_EXPORT __attribute__((visibility("default")))
