#pragma once
// Puts the analytics, remote configuration, adverts and packs behind what the profile and the
// daily tasks ask of them (core::ProfileServices). Each call reaches the service of the running
// engine, creating it on first use as any other caller would.
namespace services {

void InstallProfileServices();

}  // namespace services
