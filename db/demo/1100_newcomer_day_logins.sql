-- Demo: what a newcomer's day on the demo needs of its logins.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The yard clerk dispatches vehicles and records their pickup, on the Assignments tab.
UPDATE app_roles
SET tabs = 'Locate,Inventory,Titles,Assignments,Auctions,Buyers'
WHERE appid = 4 AND role = 'Yard Clerk';

-- The administrator's name was a demo buyer's too: printed documents ("Printed ... by") and the
-- buyer's paddle then named the same person.
UPDATE app_users
SET fullname = 'Evelyn Hartsfield'
WHERE logindomain = 'DEMO' AND username = 'admin';
