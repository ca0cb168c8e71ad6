#pragma once
// A list of lines with an attached object per line, as the wizard and the
// script writer pass text around. Plain list: unsorted, duplicates allowed.
// Look-ups (IndexOf, IndexOfName, Values) ignore case by the user's locale.
// Portable: links only the host's platform seam.
#include "core/Platform.h"
#include "ui/Object.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

class TStringList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }

    const std::wstring& operator[](int I) const { return FItems.at(Check(I)).Text; }
    const std::wstring& Strings(int I) const { return (*this)[I]; }
    void SetString(int I, const std::wstring& S) { FItems.at(Check(I)).Text = S; }
    TObject* Objects(int I) const { return FItems.at(Check(I)).Object; }
    void SetObject(int I, TObject* O) { FItems.at(Check(I)).Object = O; }

    int Add(const std::wstring& S, TObject* O = nullptr)
    {
        FItems.push_back({S, O});
        return Count() - 1;
    }
    int AddObject(const std::wstring& S, TObject* O) { return Add(S, O); }
    // Inserting at Count appends.
    void Insert(int I, const std::wstring& S, TObject* O = nullptr)
    {
        if (I < 0 || I > Count()) throw std::out_of_range("List index out of bounds");
        FItems.insert(FItems.begin() + I, TItem{S, O});
    }
    void Delete(int I) { FItems.erase(FItems.begin() + Check(I)); }
    void Clear() { FItems.clear(); }
    void Exchange(int A, int B) { std::swap(FItems.at(Check(A)), FItems.at(Check(B))); }
    void Assign(const TStringList& Other) { FItems = Other.FItems; }
    void AddStrings(const TStringList& Other) { FItems.insert(FItems.end(), Other.FItems.begin(), Other.FItems.end()); }

    int IndexOf(const std::wstring& S) const
    {
        const std::wstring U = platform::UpperCase(S);
        for (int I = 0; I < Count(); ++I)
            if (platform::UpperCase(FItems[I].Text) == U) return I;
        return -1;
    }
    int IndexOfObject(const TObject* O) const
    {
        for (int I = 0; I < Count(); ++I)
            if (FItems[I].Object == O) return I;
        return -1;
    }

    // "Name=Value" lines.
    std::wstring Names(int I) const
    {
        const std::wstring& S = (*this)[I];
        auto P = S.find(L'=');
        return P == std::wstring::npos ? std::wstring() : S.substr(0, P);
    }
    std::wstring ValueFromIndex(int I) const
    {
        const std::wstring& S = (*this)[I];
        auto P = S.find(L'=');
        return P == std::wstring::npos ? std::wstring() : S.substr(P + 1);
    }
    int IndexOfName(const std::wstring& Name) const
    {
        const std::wstring U = platform::UpperCase(Name);
        for (int I = 0; I < Count(); ++I) {
            auto P = FItems[I].Text.find(L'=');
            if (P != std::wstring::npos && platform::UpperCase(FItems[I].Text.substr(0, P)) == U) return I;
        }
        return -1;
    }
    std::wstring Values(const std::wstring& Name) const
    {
        int I = IndexOfName(Name);
        return I < 0 ? std::wstring() : ValueFromIndex(I);
    }
    // An empty value removes the line, as the form library's lists do.
    void SetValue(const std::wstring& Name, const std::wstring& Value)
    {
        int I = IndexOfName(Name);
        if (Value.empty()) {
            if (I >= 0) Delete(I);
        } else if (I < 0) {
            Add(Name + L"=" + Value);
        } else {
            SetString(I, Name + L"=" + Value);
        }
    }

    // Every line followed by CR LF.
    std::wstring Text() const
    {
        std::wstring R;
        for (const auto& It : FItems) R += It.Text + L"\r\n";
        return R;
    }
    // Splits at CR LF, LF or CR; a final line break adds no empty line.
    void SetText(const std::wstring& T)
    {
        FItems.clear();
        size_t Start = 0;
        while (Start < T.size()) {
            size_t End = T.find_first_of(L"\r\n", Start);
            if (End == std::wstring::npos) End = T.size();
            Add(T.substr(Start, End - Start));
            if (End < T.size() && T[End] == L'\r' && End + 1 < T.size() && T[End + 1] == L'\n') ++End;
            Start = End + 1;
        }
    }

    // Ascending, ignoring case (upper-cased by the user's locale, then by code unit).
    void Sort()
    {
        std::stable_sort(FItems.begin(), FItems.end(), [](const TItem& A, const TItem& B) {
            return platform::UpperCase(A.Text) < platform::UpperCase(B.Text);
        });
    }

    std::vector<std::wstring> ToVector() const
    {
        std::vector<std::wstring> R;
        for (const auto& It : FItems) R.push_back(It.Text);
        return R;
    }

private:
    struct TItem {
        std::wstring Text;
        TObject* Object = nullptr; // not owned
    };
    int Check(int I) const
    {
        if (I < 0 || I >= Count()) throw std::out_of_range("List index out of bounds");
        return I;
    }
    std::vector<TItem> FItems;
};
