/*
 * Checks the request record's fixed start and length, and that ResetJobRequest restores it after a
 * job letter is written.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "quarnel/job_request.h"

TEST(JobRequestRecord, StartsAsSZerosAndTheFixedCode) {
  EXPECT_STREQ(JobRequest, "S000000000000000000000000000000000583017");
  EXPECT_EQ(std::strlen(JobRequest), 40u);
  JobRequest[RequestJobAt] = 'P';
  ResetJobRequest();
  EXPECT_STREQ(JobRequest, "S000000000000000000000000000000000583017");
  EXPECT_EQ(RequestCodeAt, 34);
  EXPECT_EQ(RequestSkipZeroAt, 33);
}
