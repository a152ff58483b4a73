#pragma once

#include <QString>

// Work of the update script that SQL cannot do, called by name from a section.
class IDBUpdateProcedure {
public:
    virtual ~IDBUpdateProcedure() = default;
    virtual QString GetName() const = 0;
    // Throws on failure; the section it was called from is then taken back.
    virtual void Execute() = 0;
};

class TDBUpdateProcedure : public IDBUpdateProcedure {
public:
    QString GetName() const override { return m_name; }
    void Execute() override {}

protected:
    QString m_name;
};
