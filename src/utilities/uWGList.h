#pragma once

#include "CoreGenerics.h"

#include <algorithm>
#include <stdexcept>

namespace kelmirad {

// Growable list behind IWGList: insertion order kept, duplicates allowed, items held by value.
// Item equality is operator== of T (identity for pointers and shared pointers).
template <class T>
class TWGList final : public IWGList<T> {
public:
    static IWGListPtr<T> Create() { return std::make_shared<TWGList<T>>(); }

    void Clear() override { FList.clear(); }

    void Delete(int index) override
    {
        checkIndex(index, GetCount() - 1);
        FList.erase(FList.begin() + index);
    }

    void Insert(int index, const T &item) override
    {
        checkIndex(index, GetCount());
        FList.insert(FList.begin() + index, item);
    }

    void ExtractList(const IWGListPtr<T> &list) override
    {
        for (const T &item : itemsOf(list))
            Remove(item);
    }

    void Move(const T &item, int newIndex) override
    {
        // Checked before the removal so that a bad index leaves the list unchanged.
        const bool present = Contains(item);
        checkIndex(newIndex, present ? GetCount() - 1 : GetCount());
        Remove(item);
        Insert(newIndex, item);
    }

    void Assign(const IWGListPtr<T> &list) override
    {
        // Copy first: assigning a list to itself must not empty it.
        std::vector<T> items = itemsOf(list);
        FList = std::move(items);
    }

    int Add(const T &item) override
    {
        FList.push_back(item);
        return GetCount() - 1;
    }

    int Add(const IWGListPtr<T> &list) override
    {
        const std::vector<T> items = itemsOf(list);
        if (items.empty())
            return -1;
        FList.insert(FList.end(), items.begin(), items.end());
        return GetCount() - 1;
    }

    int GetCount() const override { return static_cast<int>(FList.size()); }

    T GetItem(int index) const override
    {
        checkIndex(index, GetCount() - 1);
        return FList[static_cast<size_t>(index)];
    }

    std::vector<T> &GetList() override { return FList; }

    bool IsEmpty() const override { return GetCount() < 1; }

    int Remove(const T &item) override
    {
        const auto it = std::find(FList.begin(), FList.end(), item);
        if (it == FList.end())
            return -1;
        const int index = static_cast<int>(it - FList.begin());
        FList.erase(it);
        return index;
    }

    bool Contains(const T &item) const override
    {
        return std::find(FList.begin(), FList.end(), item) != FList.end();
    }

private:
    static void checkIndex(int index, int maxIndex)
    {
        if (index < 0 || index > maxIndex)
            throw std::out_of_range("Argument außerhalb des gültigen Bereichs");
    }

    // A snapshot of the other list, read through its interface; the list may be this one.
    static std::vector<T> itemsOf(const IWGListPtr<T> &list)
    {
        std::vector<T> items;
        if (!list)
            return items;
        const int count = list->GetCount();
        items.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            items.push_back(list->GetItem(i));
        return items;
    }

    std::vector<T> FList;
};

} // namespace kelmirad
