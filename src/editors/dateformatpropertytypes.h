#pragma once

class PZPropertyTypeRegistry;

// Registers the date-format editors and samples under their inspector-description property
// types ("basic-ten-four-date-format", "date-format-sample", …). The application calls it once
// before it reads descriptions.
void PZRegisterDateFormatPropertyTypes(PZPropertyTypeRegistry &registry);
