#pragma once

#include <memory>
#include <vector>

namespace kelmirad {

// The one list type passed between the parts of the program. Callers hold it only through
// IWGListPtr, so a list lives as long as somebody holds it.
template <class T>
class IWGList {
public:
    virtual ~IWGList() = default;

    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Insert(int index, const T &item) = 0;
    virtual void ExtractList(const std::shared_ptr<IWGList<T>> &list) = 0;
    virtual void Move(const T &item, int newIndex) = 0;
    virtual void Assign(const std::shared_ptr<IWGList<T>> &list) = 0;
    virtual int Add(const T &item) = 0;
    virtual int Add(const std::shared_ptr<IWGList<T>> &list) = 0;
    virtual int GetCount() const = 0;
    virtual T GetItem(int index) const = 0;
    virtual std::vector<T> &GetList() = 0;
    virtual bool IsEmpty() const = 0;
    virtual int Remove(const T &item) = 0;
    virtual bool Contains(const T &item) const = 0;
};

template <class T>
using IWGListPtr = std::shared_ptr<IWGList<T>>;

} // namespace kelmirad
