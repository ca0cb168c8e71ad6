#pragma once
// Checks on written text that tests of several floors share.
#include <string>

// Half a surrogate pair anywhere in S: a cut that split a character.
inline bool HasLoneSurrogate(const std::wstring& S)
{
    for (size_t I = 0; I < S.size(); ++I) {
        const bool High = S[I] >= 0xD800 && S[I] <= 0xDBFF, Low = S[I] >= 0xDC00 && S[I] <= 0xDFFF;
        const bool NextLow = I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF;
        if (High && !NextLow) return true;
        if (Low && (I == 0 || S[I - 1] < 0xD800 || S[I - 1] > 0xDBFF)) return true;
    }
    return false;
}
