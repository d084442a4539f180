#pragma once

class PZEditorRegistry;

// The named settings of the kit's nodes and editors (src/inspector): values given by name
// (transformers, images, colour lists) and values that become objects (option groups). The
// registry registers them at its first use.
void PZRegisterNamedSettings(PZEditorRegistry &registry);
