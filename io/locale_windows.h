// The user's regional settings on Windows, as every program of ours reads them. Windows only.
#pragma once

namespace kwotomat::io {

// ',' when the decimal separator of the user's regional settings is exactly ",", else '.',
// also where the settings cannot be read.
[[nodiscard]] char UserDecimalSeparator();

}  // namespace kwotomat::io
