/* A day number from dd.mm.yyyy (1 January of year 1 is day 1, as the books
 * store dates), for every limit. */
#pragma once
#include <stdint.h>
#include <stdio.h>

static int64_t dayNumber(int y, int m, int d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 719163;
}

static int parseDate(const char* s, int64_t* day) {
    int d, m, y;
    if (sscanf(s, "%d.%d.%d", &d, &m, &y) != 3) return 0;
    *day = dayNumber(y, m, d);
    return 1;
}
