#pragma once

// The results of modal windows, numbered as the platform numbers them (QDialog::exec returns
// them; QDialog::Accepted is OK).
namespace ModalResult {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
} // namespace ModalResult
