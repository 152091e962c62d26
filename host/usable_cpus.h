// How many processors this process may keep busy: those its affinity mask allows, fewer
// when its control group's CPU quota is lower (a container limited to 2 CPUs on a machine
// of 64). Worked out once.
#ifndef METAFILTER_HOST_USABLE_CPUS_H
#define METAFILTER_HOST_USABLE_CPUS_H

namespace mfhost {

unsigned UsableCpus();

// The quota a cgroup file's text gives, in whole processors rounded up, or 0 for none:
// cgroup v2's cpu.max ("max 100000", "150000 100000"), or v1's quota and period.
unsigned CpusOfQuota(long long quota, long long period);
unsigned CpusOfCpuMax(const char* text);

}  // namespace mfhost

#endif
