// What the table's cells tell the controller: a row's delete or preview button, or a row's check box.
#pragma once

#include "window/NSOrmiloData.h"

class NSTableCellDeleteViewDelegate {
  public:
    virtual void DeleteEvent(const OrmiloRow& row) = 0;
    virtual void PreViewEvent(const OrmiloRow& row) = 0;
    virtual void SelectEvent() = 0;

  protected:
    ~NSTableCellDeleteViewDelegate() = default;
};
