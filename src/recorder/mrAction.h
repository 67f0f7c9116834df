// The base of every recorded action: it knows the factory that made it, and through it the
// recorder, and gives its line of script.
#pragma once

#include <string>

#include "support/platform.h"

class mrActionFactory;

class VANTREL_API mrAction {
 public:
  explicit mrAction(mrActionFactory* factory) : m_factory(factory) {}
  mrAction(const mrAction&) = default;
  mrAction& operator=(const mrAction&) = default;

  // The action's line of script.
  virtual void get_script(std::string& out) = 0;
  virtual ~mrAction();

  mrActionFactory* get_factory() const { return m_factory; }

 protected:
  mrActionFactory* m_factory;
};
