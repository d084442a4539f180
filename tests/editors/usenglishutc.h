#pragma once

// Makes the process format dates as a user in the United States on UTC would see them: the
// time zone and ICU's default locale and zone. Call before the first formatter is made.
void useUnitedStatesEnglishOnUtc();
