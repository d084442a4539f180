#pragma once

// The class of a date-format token, as the token menus and styles need it.
enum class PZDateSymbolType : unsigned {
    Literal = 0,
    Era = 1,
    Year = 2,
    Quarter = 3,
    Month = 4,
    Week = 5,
    Day = 6,
    DayOfYear = 7,
    Weekday = 8,
    Period = 9,
    Hour = 10,
    Minute = 11,
    Second = 12,
    TimeZone = 13,
    DateAndTime = 14,
};
