#pragma once

// The one list of the inspector's nodes and editors: every class of src/inspector and
// src/editors that is made by class name is registered here with the shared editor registry,
// once however often called. Whoever makes nodes or editors by class name (the layout tables,
// the description editors, the date-format description types, tools and tests) calls it first.
void PZRegisterEditors();
