// The model of one run's reports: what every output renders. A report that
// the run did not select (-r) leaves its part empty and `selected` false.
#pragma once

#include "reports/compare_model.h"
#include "reports/duplicate_model.h"
#include "reports/last_days_model.h"
#include "reports/network_model.h"
#include "reports/run_model.h"
#include "reports/runtime_model.h"
#include "reports/traffic_model.h"
#include "reports/trends_model.h"
#include "reports/zero_traffic_model.h"

struct ReportSelection {
  bool runtime = false;   // -r r
  bool network = false;   // -r n
  bool dupes = false;     // -r d
  bool traffic = false;   // -r t
  bool zero = false;      // -r z
};

struct ReportModel {
  bool built = false;  // false when the run found no log data
  ReportSelection selected;
  RunModel run;
  RuntimeModel runtime;
  NetworkModel network;
  DuplicateModel dupes;
  TrafficModel traffic;
  ZeroTrafficModel zero;
  // Made for --trends and for the outputs that hold the trends (JSON, CSV,
  // page); `built` false otherwise.
  TrendsModel trends;
  CompareModel compare;      // --compare: the period before
  LastDaysModel last_days;   // the last days of the links and areas
};
