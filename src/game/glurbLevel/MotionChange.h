#pragma once
// MotionChange: the commands that motion actions send to a named motion of a stage object.
enum class MotionChange { Start = 0, Stop = 1, Reverse = 2, Reset = 3 };
