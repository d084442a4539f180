#pragma once

// Registers the application's resources (texts of the about and acknowledgments windows, the
// icon and the pin image); calling again changes nothing.
void PZRegisterAppResources();
