#pragma once
// Result codes of the analysis functions that can refuse their input: 0 for
// success, a small negative number for each kind of refusal.

namespace analysis {

inline constexpr int ANALYSIS_OK = 0;
inline constexpr int ANALYSIS_ERR_LENGTH = -1; // a buffer of another length than set up
inline constexpr int ANALYSIS_ERR_SCALE = -2;  // a scale that is not a positive finite number
inline constexpr int ANALYSIS_ERR_VALUE = -3;  // a setting outside its choices

} // namespace analysis
