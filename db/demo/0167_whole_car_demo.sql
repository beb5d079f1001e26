-- Demo: the whole-car bidding setup of pool DEMO: its auctioneers (39) and block clerks (40),
-- keyed by the pool's domain short name, and a block clerk who runs the whole-car console
-- (VBSCREEN 2). The internal statuses (20) are the pool's list from 0002.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

INSERT INTO qx_string (stringtype, skey, sdesc)
SELECT v.stringtype, upper(p.domain_shortname), v.sdesc
FROM (VALUES
    (39, 'Bob Harlan'), (39, 'Carla Mendes'), (39, 'Troy Whitaker'),
    (40, 'Gina Patel'), (40, 'Lou Barrett')
) AS v (stringtype, sdesc)
CROSS JOIN (SELECT DISTINCT domain_shortname FROM pl_pool WHERE code = 'DEMO') p;

INSERT INTO app_users (username, logindomain, qx_userid, fullname, email, password_hash, enabled,
                       external, restrictdomain, restrictuser, pool_id, location_id)
SELECT 'blockclerk', 'DEMO', NULL, 'Rita Okafor', 'rita.okafor@demo.example.com', :'demo_hash', 1, 0, 0, 0, p.id,
       (SELECT l.id FROM pl_location l WHERE l.pool_id = p.id AND l.short_name = 'LKM')
FROM pl_pool p
WHERE p.code = 'DEMO';

INSERT INTO app_access (appid, userid, roleid)
SELECT 4, u.id, r.id
FROM app_users u
JOIN app_roles r ON r.appid = 4 AND r.role = 'Yard Clerk'
WHERE u.username = 'blockclerk' AND u.logindomain = 'DEMO';

INSERT INTO app_user_settings (app_name, user_name, domain_name, tab_name, value_name, value) VALUES
    ('ZELTO', 'BLOCKCLERK', 'DEMO', NULL, 'VBSCREEN', '2');
