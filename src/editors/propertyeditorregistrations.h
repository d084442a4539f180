#pragma once

// Registers the property editors of this folder (geometry, list and date-format editors) with
// the shared editor registry, once however often called. Whoever builds these editors by class
// name (the application, the layout tables, the date-format description types) calls it first.
void PZRegisterPropertyEditors();
