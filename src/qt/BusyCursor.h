#pragma once

// Qt only: the busy cursor while a large text or file is taken in.
//
// The busy cursor over the application's windows while it lives, for work that keeps the
// event loop waiting longer than a moment. Does nothing without a GUI application, or
// when constructed with false.
class BusyCursor
{
public:
    explicit BusyCursor(bool busy = true);
    ~BusyCursor();

    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_set = false;
};
